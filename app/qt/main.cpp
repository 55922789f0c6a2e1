/*
 * Enters the program and makes OrvenneMain's result the process's exit status.
 */
#include "Orvenne.h"

int main(int argc, char** argv)
{
    return OrvenneMain(argc, argv);
}
