// Kavo: the congruence coefficient of two factors.
#include "app/kavo.h"

int main(int argc, char **argv) {
    return app::Run(argc, argv);
}
