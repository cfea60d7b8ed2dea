// Mesa's driver libraries keep allocations for the life of the process and
// are unloaded when the last context goes; once unloaded, the leak checker
// cannot name them and so cannot apply the suppressions for them. Keeping
// every library loaded until exit leaves their names on the reports.
extern "C" int dlclose(void*) { return 0; }
