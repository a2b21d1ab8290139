/*
 * Entry point: passes the arguments to RunProgram and returns its result.
 */
#include "shell/ui/startup.h"

int main(int argc, char** argv)
{
    return vl::RunProgram(argc, argv);
}
