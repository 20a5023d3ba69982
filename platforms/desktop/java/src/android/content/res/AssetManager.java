package android.content.res;

/** The assets of a package, which here are the files below one folder. */
public final class AssetManager {
    // Read by AAssetManager_fromJava.
    private final String mRoot;

    public AssetManager(String root) {
        mRoot = root;
    }
}
