/*
 * Entry point that hands the command line to vi::app::Entry::main.
 */
#include "VavodIdiriz/App/Entry.h"

int main(int argc, char** argv) { return vi::app::Entry::main(argc, argv); }
