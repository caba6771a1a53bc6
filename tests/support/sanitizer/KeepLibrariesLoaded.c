/* Linked into every executable of a sanitized build (BB_SANITIZE): libraries opened at run
 * time stay loaded until the process ends. Mesa's driver is opened by libGL and closed again
 * before exit; the leak checker, which reports at exit, could then name neither the driver
 * nor its functions, and its leaks could not be told apart from ours. An executable's own
 * definition of dlclose comes before the C library's (and the sanitizer's). */
#include <dlfcn.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
