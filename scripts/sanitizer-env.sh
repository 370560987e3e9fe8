# Sourced by the scripts that run sanitized programs: how the sanitizers report and stop.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Windows draw through SDL's software path: libGL would load Mesa's driver, whose leaks
# LeakSanitizer cannot even name once libGL has unloaded it at exit.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
