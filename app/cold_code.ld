/* The libraries a call seldom or never runs, laid out after the door's
   code so that their functions do not sit between the ones a call runs:
   the kernel maps a running program's code in runs of 64 KB, and a cold
   function between two hot ones is resident with them. The C library's
   parts here are those of wide characters, character set conversion,
   message catalogues, the name service, loading shared objects, and the
   parsing of floating-point numbers. */
SECTIONS
{
  .text.cold_libraries :
  {
    *libsodium.a:*(.text .text.*)
    *libz.a:*(.text .text.*)
    *libstdc++.a:cp-demangle.o(.text .text.*)
    *libc.a:iconv*.o(.text .text.*)
    *libc.a:gconv*.o(.text .text.*)
    *libc.a:dcigettext.o(.text .text.*)
    *libc.a:loadmsgcat.o(.text .text.*)
    *libc.a:plural*.o(.text .text.*)
    *libc.a:vfw*.o(.text .text.*)
    *libc.a:wfile*.o(.text .text.*)
    *libc.a:wgenops.o(.text .text.*)
    *libc.a:wmemstream.o(.text .text.*)
    *libc.a:strtod_l.o(.text .text.*)
    *libc.a:strtof_l.o(.text .text.*)
    *libc.a:strtold_l.o(.text .text.*)
    *libc.a:strtof128*.o(.text .text.*)
    *libc.a:printf_fphex.o(.text .text.*)
    *libc.a:wcs*.o(.text .text.*)
    *libc.a:wmem*.o(.text .text.*)
    *libc.a:nss*.o(.text .text.*)
    *libc.a:getaddrinfo*.o(.text .text.*)
    *libc.a:regex*.o(.text .text.*)
    *libc.a:glob*.o(.text .text.*)
    *libc.a:fnmatch*.o(.text .text.*)
    *libc.a:dl-open.o(.text .text.*)
    *libc.a:dl-close.o(.text .text.*)
    *libc.a:dl-load.o(.text .text.*)
    *libc.a:dl-lookup*.o(.text .text.*)
    *libc.a:dl-deps.o(.text .text.*)
    *libc.a:dl-version.o(.text .text.*)
    *libc.a:dl-object.o(.text .text.*)
    *libc.a:dl-profile.o(.text .text.*)
    *libc.a:dl-runtime.o(.text .text.*)
    *libc.a:dl-sort-maps.o(.text .text.*)
    *libc.a:dl-libc.o(.text .text.*)
    *libc.a:dl-sym*.o(.text .text.*)
    *libc.a:dl-addr*.o(.text .text.*)
  }
}
INSERT AFTER .text;
