// Debian's libgsoapssl++.a is compiled as position-independent executable
// code, not as shared-library code: it reaches the one outside data object it
// uses, libstdc++'s std::nothrow tag, with a direct PC-relative relocation,
// which a linker cannot resolve against another shared object. This library
// therefore carries its own copy of that empty tag, hidden, so that the
// relocation stays inside libZUZiredi64.so. The tag has no state; which copy
// operator new(std::nothrow) is handed makes no difference. Kept out of unity
// batches: it must not meet <new>'s declaration of the same symbol.

namespace zuziredi {
struct NothrowTag
{
};
} // namespace zuziredi

__attribute__((visibility("hidden"))) extern const zuziredi::NothrowTag zuzirediNothrowTag __asm__("_ZSt7nothrow");
const zuziredi::NothrowTag zuzirediNothrowTag{};
