/* Preloaded into the desktop showcase by scripts/time_showcase_web.py to
 * time its frames as the browser's are timed: SDL_Delay does not sleep (the
 * loop runs as fast as it draws, like the page with the browser's frame
 * limit off), and each SDL_GL_SwapBuffers is stamped. At exit the number of
 * frames and the mean time between swaps after the first second are written
 * to the file named by QUIMBARA_FRAME_CLOCK_OUT. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define WARM_UP_SECONDS 1.0

static double first_swap = -1, counted_from = -1, last_swap = -1;
static long frames_counted = 0;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

void SDL_Delay(unsigned int ms) { (void)ms; }

void SDL_GL_SwapBuffers(void) {
    static void (*real_swap)(void) = NULL;
    if (real_swap == NULL) *(void**)&real_swap = dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    real_swap();
    const double t = now();
    if (first_swap < 0) first_swap = t;
    if (counted_from < 0 && t - first_swap >= WARM_UP_SECONDS)
        counted_from = t;
    else if (counted_from >= 0)
        ++frames_counted;
    last_swap = t;
}

__attribute__((destructor)) static void report(void) {
    const char* out = getenv("QUIMBARA_FRAME_CLOCK_OUT");
    FILE* f = out != NULL ? fopen(out, "w") : NULL;
    if (f == NULL) return;
    fprintf(f, "%ld %.6f\n", frames_counted,
            frames_counted > 0 ? (last_swap - counted_from) / frames_counted : 0.0);
    fclose(f);
}
