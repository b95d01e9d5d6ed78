"""Helpers of tools/build-assets: manifests, pictures and sheets, sound, fonts."""
