// Settings for the allocator of every program that runs the engine, which links jemalloc
// in place of the C library's malloc.
//
// Up to eight threads draw and encode pages at once, each allocating and freeing blocks of
// many sizes (bands, coefficient buffers, MuPDF's objects) in between blocks that stay.
// The C library gives each thread a heap of its own and seldom hands the free space
// between live blocks back, so the process kept growing over a long document although
// what it held did not (measured: 125 MB after 117 pages, 150 MB after 702). jemalloc with
// two arenas, handing unused pages back a second after they are freed, stays near what the
// pages in flight need (125-135 MB from 117 to 702 pages). The handing back runs on a
// thread of jemalloc's own: done by the threads that draw, it cost a tenth of their speed;
// and an idle program gives its memory back as well. jemalloc hands pages back gradually
// over that second, so a shorter one took back pages of the coefficient buffers and bands
// that the next page allocated again: at 100 ms, the book of text and figures faulted four
// times as many pages in, and spent 3% more CPU, on one or two threads.

extern "C" {
// Read by jemalloc when it starts; the MALLOC_CONF environment variable still overrides it.
extern const char* malloc_conf;
const char* malloc_conf = "narenas:2,dirty_decay_ms:1000,muzzy_decay_ms:0,background_thread:true";
}
