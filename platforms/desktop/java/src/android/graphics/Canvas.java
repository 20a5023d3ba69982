package android.graphics;

/** Draws into a bitmap. */
public class Canvas {
    private final Bitmap mBitmap;

    public Canvas(Bitmap bitmap) {
        mBitmap = bitmap;
    }

    /** Replaces those pixels of the area that lie inside the bitmap. */
    public void fill(Rect area, int color) {
        for (int y = Math.max(area.top, 0); y < Math.min(area.bottom, mBitmap.getHeight()); ++y) {
            for (int x = Math.max(area.left, 0); x < Math.min(area.right, mBitmap.getWidth()); ++x) {
                mBitmap.setPixel(x, y, color);
            }
        }
    }
}
