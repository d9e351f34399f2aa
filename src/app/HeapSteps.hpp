#pragma once

// How far the heap grows each time it runs out. Each growth takes the
// process's memory-map lock, which the GL driver's and the loading threads
// take too (for their own mappings and page faults); in glibc's usual steps
// of 128 KB, the start-up's main thread, which fills the heap with the bullet
// pool, the map and the GUI, waited on that lock dozens of times.
class HeapSteps {
public:
    // Large steps, for the start-up: call before any thread starts.
    static void startUp();
    // Back to the usual steps once the scene is loaded, so a match's heap
    // keeps no more unused room than before (the next free at its top gives
    // the rest back).
    static void running();
};
