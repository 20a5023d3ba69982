package com.qel.lumora.qv;

import android.content.Context;
import android.content.res.AssetManager;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/** Gives the engine the assets of other packages, from a table that the host fills. */
public final class ResourceAccessWrapper {
    private static final Map<String, AssetManager> sPackages = new ConcurrentHashMap<>();

    /** Null for a package that is not installed. */
    public static AssetManager getAssetManagerFromApkPath(Context context, String apkPath) {
        return sPackages.get(apkPath);
    }

    public static void install(String apkPath, AssetManager assets) {
        sPackages.put(apkPath, assets);
    }

    public static void uninstallAll() {
        sPackages.clear();
    }
}
