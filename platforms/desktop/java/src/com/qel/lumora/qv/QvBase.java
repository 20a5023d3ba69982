package com.qel.lumora.qv;

/** The engine's version; the methods are implemented in libzandel.so. */
public class QvBase {
    public static native int getMajorVersion();

    public static native int getMinorVersion();

    public static native int getBuildVersion();
}
