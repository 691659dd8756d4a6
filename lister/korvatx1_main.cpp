/*
 * Hands the arguments to the lister and returns its exit status.
 */
#include "lister/lister_app.h"

int main(int argc, char** argv) {
  return korva::runLister(argc, argv);
}
