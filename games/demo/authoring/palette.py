"""The demo's colour ramps, shared by the chipset, the characters and the pictures."""

from pixart import hexrgb as H

INK = H("#181420")  # outlines

GRASS = [H(c) for c in ("#1f3d22", "#2d5a2a", "#3e7a34", "#56983f", "#78b650", "#a2d26a")]
FOREST = [H(c) for c in ("#0f2216", "#183620", "#22482a", "#2e6034")]
DIRT = [H(c) for c in ("#3e2818", "#5e3e24", "#7e5834", "#9c7448", "#ba9262", "#d6b282")]
SAND = [H(c) for c in ("#a08050", "#bc9c66", "#d4b67c", "#e8d09a", "#f4e6c0")]
WATER = [H(c) for c in ("#14305c", "#1c4682", "#2660a8", "#3a7cc8", "#68a4e4", "#b8dcf8")]
DEEP = [H(c) for c in ("#0c1e40", "#12295a")]
STONE = [H(c) for c in ("#2a2a34", "#464652", "#646472", "#868694", "#aaaab6", "#d0d0d8")]
WOOD = [H(c) for c in ("#3a2214", "#5a361e", "#7c4e2a", "#a06a3a", "#c48c52")]
RED = [H(c) for c in ("#4a1418", "#7a2226", "#a83430", "#cc5440", "#e88060")]
BLUE = [H(c) for c in ("#1a2450", "#283a78", "#3a56a0", "#5878c0", "#88a8e0")]
PLASTER = [H(c) for c in ("#8a7a66", "#a89880", "#c8b89c", "#e4d8c0", "#f4ecdc")]
FLOWER_R = [H("#b02840"), H("#e04858"), H("#f890a0")]
FLOWER_Y = [H("#c09020"), H("#f0d040"), H("#fff4a0")]
FLOWER_W = H("#f4f4f0")
FLOWER_P = [H("#6a40a8"), H("#a070d8")]
FIRE = [H(c) for c in ("#8a2010", "#d04818", "#f08c20", "#f8d050", "#fff4b0")]
SNOW = [H(c) for c in ("#98a8c8", "#c8d4ec", "#eef4ff")]
SKIN = [H(c) for c in ("#a86c50", "#d8a078", "#f4cca4")]
