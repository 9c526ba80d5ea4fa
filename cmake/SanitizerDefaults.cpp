// Linked into every program of a sanitizer build (PELBANOR_SANITIZE), so the tests, the workers they
// start and the program itself run with the same settings without any environment; ASAN_OPTIONS,
// LSAN_OPTIONS and UBSAN_OPTIONS still override them.

extern "C" {

const char* __ubsan_default_options() { return "print_stacktrace=1"; }

const char* __lsan_default_options() { return "print_suppressions=0"; }

// What the Firebird client allocates once and keeps for the life of the process: the big numbers of
// its password login (libtommath's mp_init) and its character-set converters (glibc's iconv, whose
// gconv tables it never closes). Named by those functions, which our code never calls, rather than
// by the client library, so an interface of the client that our code fails to release still shows.
const char* __lsan_default_suppressions() {
    return "leak:mp_init\n"
           "leak:gconv\n";
}

}
