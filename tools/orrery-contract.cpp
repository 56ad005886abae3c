/*
 * Passes the arguments, without the program name, to contract() and exits with its status.
 */
#include "LarkspurKit/HeapPages.h"
#include "tools/ContractTool.h"

#include <iostream>

int main(int argc, char** argv) {
    larkspur::restartWithHeapTunables(argv);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return orrery::tools::contract(arguments, std::cout, std::cerr);
}
