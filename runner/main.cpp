/*
 * Hands the arguments to runZelvo and returns its result as the exit code.
 */
#include "runner/runner.h"

int main(int argc, char** argv) {
    return zelvo::runner::runZelvo(argc, argv);
}
