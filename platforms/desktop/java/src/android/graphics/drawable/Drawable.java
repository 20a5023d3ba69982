package android.graphics.drawable;

import android.graphics.Canvas;
import android.graphics.Rect;

/** Something that can draw itself within bounds. This one has no size and draws nothing. */
public class Drawable {
    private final Rect mBounds = new Rect();

    public Rect getBounds() {
        return mBounds;
    }

    public void setBounds(int left, int top, int right, int bottom) {
        mBounds.left = left;
        mBounds.top = top;
        mBounds.right = right;
        mBounds.bottom = bottom;
    }

    public int getIntrinsicWidth() {
        return -1;
    }

    public int getIntrinsicHeight() {
        return -1;
    }

    public void draw(Canvas canvas) {}
}
