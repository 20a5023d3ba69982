package android.graphics.drawable;

import android.graphics.Canvas;

/** Fills its bounds with one colour, 0xAARRGGBB. */
public class FillDrawable extends Drawable {
    private final int mWidth;
    private final int mHeight;
    private final int mColor;

    public FillDrawable(int width, int height, int color) {
        mWidth = width;
        mHeight = height;
        mColor = color;
    }

    @Override
    public int getIntrinsicWidth() {
        return mWidth;
    }

    @Override
    public int getIntrinsicHeight() {
        return mHeight;
    }

    @Override
    public void draw(Canvas canvas) {
        canvas.fill(getBounds(), mColor);
    }
}
