"""Python shared by the level lab and the soak player: the headless program's driver and the level rules."""
