// The engines against OpenSSL's under wine: the ratio lines alone (there
// is no Google Benchmark for Windows here).
#include "digests_ratios.h"

int main()
{
    digests_bench::PrintRatios(9);
}
