#pragma once

// The program's main block: start-up, the message loop, the end.
int OrvenneMain(int argc, char** argv);
