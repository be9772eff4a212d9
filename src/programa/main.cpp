/*
 * Hands the command line to Arranque and returns its exit code.
 */
#include "programa/Arranque.h"

int main(int argc, char* argv[])
{
    return Arranque::Ejecutar(argc, argv);
}
