// Anchors the game library so it links even while a subsystem directory is empty.
