// Stand-ins for the records' store module in store_module_test: one of
// another build, which answers no interface but its own, a library without
// the entry point at all, and one whose entry needs a symbol no library
// has (as a module over an older libsqlite3 would).

#if defined(TALVENOR_LACKS_SYMBOL)
extern "C" const void* talvenor_records_nowhere(const char* interface);
extern "C" __attribute__((visibility("default"))) const void* talvenor_records_store(const char* interface)
{
    return talvenor_records_nowhere(interface);
}
#elif defined(TALVENOR_WITH_ENTRY)
extern "C" __attribute__((visibility("default"))) const void* talvenor_records_store(const char* interface)
{
    static_cast<void>(interface);
    return nullptr;
}
#else
extern "C" __attribute__((visibility("default"))) int talvenor_records_something_else()
{
    return 1;
}
#endif
