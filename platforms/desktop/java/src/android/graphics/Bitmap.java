package android.graphics;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/** Pixels in memory that native code can reach: rows from the top, colours premultiplied by alpha. */
public final class Bitmap {
    public enum Config {
        ALPHA_8(8, 1),
        RGB_565(4, 2),
        ARGB_4444(7, 2),
        ARGB_8888(1, 4),
        /** A layout that the engine has no texture format for. */
        UNSUPPORTED(2, 4);

        final int ndkFormat;
        final int bytesPerPixel;

        Config(int ndkFormat, int bytesPerPixel) {
            this.ndkFormat = ndkFormat;
            this.bytesPerPixel = bytesPerPixel;
        }
    }

    // Read by the AndroidBitmap functions.
    private final int mWidth;
    private final int mHeight;
    private final int mStride;
    private final int mFormat;
    private ByteBuffer mPixels;

    private final Config mConfig;
    private boolean mHasAlpha;
    private byte[] mNinePatchChunk;

    /** A transparent bitmap whose rows are each followed by rowPadding unused bytes. */
    public Bitmap(int width, int height, Config config, int rowPadding) {
        if (width <= 0 || height <= 0) {
            throw new IllegalArgumentException("A bitmap cannot be " + width + " x " + height);
        }
        mWidth = width;
        mHeight = height;
        mStride = Math.addExact(Math.multiplyExact(width, config.bytesPerPixel), rowPadding);
        mFormat = config.ndkFormat;
        mPixels = ByteBuffer.allocateDirect(Math.multiplyExact(mStride, height)).order(ByteOrder.LITTLE_ENDIAN);
        mConfig = config;
        mHasAlpha = config != Config.RGB_565;
    }

    public static Bitmap createBitmap(int width, int height, Config config) {
        return new Bitmap(width, height, config, 0);
    }

    public int getWidth() {
        return mWidth;
    }

    public int getHeight() {
        return mHeight;
    }

    public Config getConfig() {
        return mConfig;
    }

    public boolean hasAlpha() {
        return mHasAlpha;
    }

    public void setHasAlpha(boolean hasAlpha) {
        mHasAlpha = hasAlpha;
    }

    public void setNinePatchChunk(byte[] chunk) {
        mNinePatchChunk = chunk;
    }

    public boolean isRecycled() {
        return mPixels == null;
    }

    public void recycle() {
        mPixels = null;
    }

    /** Stores a colour that is given as 0xAARRGGBB, not premultiplied. */
    public void setPixel(int x, int y, int color) {
        int a = color >>> 24;
        int r = premultiply(color >> 16, a);
        int g = premultiply(color >> 8, a);
        int b = premultiply(color, a);
        int offset = y * mStride + x * mConfig.bytesPerPixel;
        switch (mConfig) {
            case ALPHA_8 -> mPixels.put(offset, (byte) a);
            case RGB_565 -> mPixels.putShort(offset, (short) (r >> 3 << 11 | g >> 2 << 5 | b >> 3));
            case ARGB_4444 -> mPixels.putShort(offset, (short) (r >> 4 << 12 | g >> 4 << 8 | b >> 4 << 4 | a >> 4));
            default -> mPixels.putInt(offset, a << 24 | b << 16 | g << 8 | r);
        }
    }

    private static int premultiply(int channel, int alpha) {
        return ((channel & 0xFF) * alpha + 127) / 255;
    }
}
