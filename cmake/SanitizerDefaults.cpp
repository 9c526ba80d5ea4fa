// Linked into every program of a sanitizer build (PELBANOR_SANITIZE), so the tests, the workers they
// start and the program itself run with the same settings without any environment; ASAN_OPTIONS,
// LSAN_OPTIONS and UBSAN_OPTIONS still override them.

extern "C" {

const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// Leaks that belong to libraries not built with the sanitizer; each names the library it is in, so a
// leak in our own code is still reported.
const char* __lsan_default_suppressions() {
    return "";
}

}
