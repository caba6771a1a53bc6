/* Included ahead of every musl maths source (-include): what musl's own build gives those
 * sources and glibc's headers do not, so they compile unchanged against glibc. */
#ifndef BB_MUSL_ON_GLIBC_H
#define BB_MUSL_ON_GLIBC_H

/* musl's headers show the BSD and XSI names by default (M_PI_2, ...); glibc's under this. */
#define _DEFAULT_SOURCE 1

/* glibc's <math.h> declares __sin, __cos and __tan as its own names for sin, cos and tan;
 * musl's kernels of the same names take other arguments. Read glibc's declarations under
 * other names, once, so musl's libm.h (which includes <math.h> again, a no-op) declares
 * its kernels freely. */
#define __sin __bb_glibc_sin
#define __cos __bb_glibc_cos
#define __tan __bb_glibc_tan
#include <math.h>
#undef __sin
#undef __cos
#undef __tan

/* musl's internal src/include/features.h: its helpers stay out of the executable's
 * exported symbols. */
#define hidden __attribute__((__visibility__("hidden")))

#endif
