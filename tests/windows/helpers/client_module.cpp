// The stand-in multiplayer client module: nothing but its name matters.
#include <windows.h>

extern "C" __declspec(dllexport) int fernhaulers_client_marker() {
    return 1;
}
