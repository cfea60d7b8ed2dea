// Linked into every test program: the drivers and folders the tests expect,
// unless the caller chose others.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("QV_TEST_DATA", QV_TEST_DATA_DIR, 0);
        setenv("QV_GAME_DIR", QV_TEST_GAME_DIR, 0);
    }
};

const TestEnvironment environment;

} // namespace

// Mesa's driver libraries keep allocations for the life of the process; when
// they are unloaded with the last context the leak checker can no longer name
// them for its suppressions. Keep every library loaded until exit.
extern "C" int dlclose(void*) { return 0; }
