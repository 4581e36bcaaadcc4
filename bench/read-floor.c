/* The floor for a long input: read(2) standard input to its end in blocks
 * of the size the program asks for, looking at nothing. Whatever a scan adds
 * to this is the scan's own cost. */
#include <unistd.h>

static char block[1 << 16];

int main(void)
{
    while (read(0, block, sizeof block) > 0)
        ;
    return 0;
}
