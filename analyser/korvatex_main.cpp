#include "analyser/menu/analyser_app.h"

int main(int argc, char** argv) {
  return korva::runAnalyser(argc, argv);
}
