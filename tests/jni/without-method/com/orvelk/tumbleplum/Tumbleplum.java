package com.orvelk.tumbleplum;

// An ad host that lacks displayInterstitial: the library must log and go on.
public class Tumbleplum {
    public static native String getAdUnitID();
    public static native String getAdUnitID2();
    static native void requestInterstitial();

    public static void main(String[] args) {
        System.load(args[0]);
        requestInterstitial();
        System.out.println("still running");
    }
}
