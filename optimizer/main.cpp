#include "optimizer/zarvo.h"

int main(int argc, char** argv) { return zarvo::run(argc, argv); }
