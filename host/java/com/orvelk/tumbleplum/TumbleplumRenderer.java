package com.orvelk.tumbleplum;

// The host's drawing surface: tells the library the surface exists.
public class TumbleplumRenderer {
    public static native void nativeInit(int width, int height);
}
