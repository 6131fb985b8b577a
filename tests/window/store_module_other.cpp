// Stand-ins for the records' store module in store_module_test: one of
// another build, which answers no interface but its own, and a library
// without the entry point at all.

#ifdef TALVENOR_WITH_ENTRY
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
