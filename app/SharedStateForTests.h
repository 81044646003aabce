// Test support for the shared process-wide state: puts every variable back to its value at process
// start, as a restart of the process would (the persistent store is left alone).
#pragma once

void resetSharedStateForTests();
