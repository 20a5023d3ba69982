package android.graphics.drawable;

import android.graphics.NinePatch;

public class NinePatchDrawable extends Drawable {
    // Read by the engine.
    private final NinePatch mNinePatch;

    public NinePatchDrawable(NinePatch ninePatch) {
        mNinePatch = ninePatch;
    }
}
