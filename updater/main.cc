// qrt2swu: the system-software updater. It reads no arguments; its exit code
// is the main function's result.
#include "updater/updater_main.h"

int main() { return updater::UpdaterMain(); }
