package com.orvelk.tumbleplum;

// A stand-in for the ad host: it declares the library's ad natives, records the
// interstitials the game asks for, and with main() drives the library once.
public class Tumbleplum {
    public static native String getAdUnitID();
    public static native String getAdUnitID2();
    static native void requestInterstitial();

    private static int interstitials = 0;

    // Called by the game through the host bridge.
    public static void displayInterstitial() {
        interstitials++;
    }

    // args[0]: the library. Prints one "name=value" line per answer.
    public static void main(String[] args) {
        System.load(args[0]);
        System.out.println("adUnitID=" + getAdUnitID());
        System.out.println("adUnitID2=" + getAdUnitID2());
        requestInterstitial();
        requestInterstitial();
        System.out.println("interstitials=" + interstitials);
    }
}
