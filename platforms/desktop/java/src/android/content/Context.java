package android.content;

import android.content.res.AssetManager;

/** An application, as far as the engine cares: the owner of its assets. */
public class Context {
    // Native streams refer to the manager only weakly; this keeps it alive.
    private final AssetManager mAssets;

    public Context(AssetManager assets) {
        mAssets = assets;
    }

    public AssetManager getAssets() {
        return mAssets;
    }
}
