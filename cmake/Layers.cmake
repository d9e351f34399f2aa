# The game's layers under src/, top to bottom. A layer includes only the
# layers below it; the folders of one entry are siblings and never include
# each other. cmake/CheckLayers.cmake holds every #include to this list, and
# CMakeLists.txt builds one static library per folder, linked only to the
# layers below it.
set(KORVATH_LAYERS
  "app"
  "states"
  "scene"
  "gameplay/effects"
  "gameplay"
  "display"
  "render physics audio input ui"
  "assets"
  "objects"
  "core")

# Layers that reach past everything below them to core/ alone, so they stay
# usable on their own (the GUI, the file cache and decoders, the object model).
set(KORVATH_CORE_ONLY_LAYERS ui assets objects)
