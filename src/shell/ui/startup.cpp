#include "shell/ui/startup.h"

#include "platform/ui/application.h"

namespace vl {

int RunProgram(int argc, char** argv)
{
    Application app(argc, argv);
    return 0;
}

} // namespace vl
