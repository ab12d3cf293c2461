/*
 * Hands the words after the program name to runUpdateSign and exits with its status.
 */
#include "Tools/UpdateSign/UpdateSignCommands.h"

#include <iostream>

int main(int argc, char** argv) {
    return vi::tools::runUpdateSign(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
