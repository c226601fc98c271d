/*
 * Starts networking, unties iostreams from stdio, and runs the command line.
 */
#include <iostream>

#include "cli/cli.h"
#include "net/network_init.h"

int main(int argc, char** argv) {
  corvane::InitNetwork();
  std::ios::sync_with_stdio(false);
  return corvane::RunCli(argc, argv, std::cout, std::cerr);
}
