// Forwards to frame's zprocesswide.h for the watcher and network-mount files
// that still include this name; goes once its last users include frame's.
#include "zprocesswide.h"
