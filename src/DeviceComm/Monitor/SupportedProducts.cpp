/*
 * Keeps the USB product table in a function-local static, built on the first call and returned by
 * reference, so all callers read the same vector and no static initialiser elsewhere can see it
 * unbuilt.
 */
#include "SupportedProducts.h"

const std::vector<SupportedProduct> &supportedProducts()
{
    // A row with one interface leaves the second array element zero, so loops must stop at
    // interfaceCount: for 0x152A/0x8979 the array holds 4 and 0, but only interface 4 belongs to
    // the product.
    static const std::vector<SupportedProduct> products {
        { 0x31B2, 0x0111, { 2, 3 }, 2, 5, true },   { 0x31B2, 0x0119, { 2, 3 }, 2, 5, true },
        { 0x31B2, 0x1112, { 2, 3 }, 2, 5, true },   { 0x31B2, 0x1113, { 2, 3 }, 2, 5, true },
        { 0x31B2, 0x0113, { 2, 3 }, 2, 5, true },   { 0x31B2, 0x0101, { 2, 3 }, 2, 5, true },
        { 0x31B2, 0x1119, { 2, 3 }, 2, 5, true },   { 0x31B2, 0x1124, { 2, 3 }, 2, 5, true },
        { 0x31B2, 0x1121, { 2, 3 }, 2, 5, true },   { 0x31B2, 0x1123, { 2, 3 }, 2, 5, true },
        { 0x3302, 0x43D4, { 2, 3 }, 2, 8, false },  { 0x3302, 0xF3D4, { 2, 3 }, 2, 8, false },
        { 0x3302, 0x129D, { 2, 3 }, 2, 8, false },  { 0x3302, 0xC20C, { 2, 3 }, 2, 8, false },
        { 0x3302, 0xC222, { 2, 3 }, 2, 8, false },  { 0x3302, 0xC23C, { 2, 3 }, 2, 8, false },
        { 0x3302, 0xC226, { 2, 3 }, 2, 8, false },  { 0x3302, 0xC22A, { 2, 3 }, 2, 8, false },
        { 0x3302, 0xC235, { 2, 3 }, 2, 8, false },  { 0x3302, 0x4307, { 0, 1 }, 2, 10, false },
        { 0x3302, 0x4367, { 0, 1 }, 2, 10, false }, { 0x3302, 0x4381, { 0, 1 }, 2, 10, false },
        { 0x2FC6, 0xF070, { 0, 2 }, 2, 0, false },  { 0x2FC6, 0xF072, { 0, 2 }, 2, 0, false },
        { 0x2FC6, 0xF0F0, { 0, 2 }, 2, 0, false },  { 0x0666, 0x0888, { 0 }, 1, 0, false },
        { 0x152A, 0x8979, { 4 }, 1, 0, false },
    };
    return products;
}
