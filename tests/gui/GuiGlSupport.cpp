// Mesa's driver libraries keep allocations for the life of the process; when
// they are unloaded with the last context the leak checker can no longer name
// them for its suppressions. Keep every library loaded until exit.
extern "C" int dlclose(void*) { return 0; }
