package android.graphics;

public class NinePatch {
    // Read by the engine.
    private final Bitmap mBitmap;

    public NinePatch(Bitmap bitmap) {
        mBitmap = bitmap;
    }
}
