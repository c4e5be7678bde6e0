#!/usr/bin/perl
# What the linked program contains besides its own code, found from the
# linker's map of the build, never from a list kept by hand. Run by the
# build after each link:
#
#     perl cmake/notice.pl MODE MAP OBJDUMP BUILD-DIR NOTICE LICENSE LINE-END [COPYRIGHT]
#
# Every object and archive member that the map shows went in is mapped to
# the Debian package that owns it (dpkg-query -S), and to that package's
# licence for it: from the package's machine-readable (DEP-5) copyright
# file, stanza by stanza, by the source file that the member's debugging
# information names; else from prose_licence below, for the few source
# packages whose copyright files are prose. Each licence is then looked up
# in the table licences below: its SPDX name, and what it asks of the
# program. Shared libraries are dependencies, not contents, and are left
# out; what a program that loads a library's shared object links of it
# statically (glibc's start files and libc_nonshared.a) goes with the
# library's own permission to link it, as in every Debian package.
#
# A part that no package owns, a licence the table does not know, one that
# would put the program under other terms than its MIT licence, one that
# asks that its source go with the program (the release carries no source
# but its own), and a tool that fails (dpkg-query, objdump) all mean that
# no notice can be made. With MODE "required" (a package build) that stops
# the build (exit 1). With MODE "optional" (a plain build) it is a warning:
# the outputs below are removed, notice.problem in BUILD-DIR says why, the
# status is 0, and cpack refuses to pack the build
# (cmake/before-packing.cmake).
#
# It writes, in BUILD-DIR:
#   linked-packages.tsv  a line a package, its fields parted by tabs:
#                   PACKAGE, ARCHITECTURE, VERSION, SOURCE, SOURCE-VERSION,
#                   the SPDX licence expression, the number of parts, the
#                   parts
#   NOTICE          the notice for the package's users, beside the
#                   program's own LICENSE: each package, its version and
#                   licence, which licence each part is under, and the
#                   copyright lines and texts those licences ask for, with
#                   LF or CR LF (LINE-END: lf or crlf) line ends
#   debian/copyright  from the template COPYRIGHT, when given: its line
#                   @linked_components@ becomes a DEP-5 Comment with the
#                   same list
#   licence-ID.txt  the text of each LicenseRef- licence, from its DEP-5
#                   file, for the release's bill of materials
use strict;
use warnings;
use Cwd qw(realpath);
use File::Basename qw(dirname);
use File::Path qw(make_path);
use File::Temp qw(tempdir);
use List::Util qw(uniq);
use Dpkg::Compression::FileHandle;
use Dpkg::Control::HashCore;
use Dpkg::IPC;

@ARGV == 7 || @ARGV == 8
    or die "usage: perl cmake/notice.pl MODE MAP OBJDUMP BUILD-DIR NOTICE LICENSE LINE-END [COPYRIGHT]\n";
my ($mode, $map, $objdump, $build, $notice_name, $license_name, $line_end, $copyright_template) = @ARGV;
$copyright_template //= '';

# The licences known here, by DEP-5 short name (matched without regard to
# case): every standard one of copyright-format 1.0, with its versions,
# and the few others that the linked packages' copyright files use
# (mingw-w64's ZPL-2.1, musl's MIT). For each: its SPDX identifier, what it
# asks of a program distributed in binary form, and its text in
# /usr/share/common-licenses for a copyright file that gives none ("-").
# What it asks, from least to most:
#   none    nothing
#   text    its copyright lines and its text, in the notice
#   notice  those, and the NOTICE file that the code comes with
#   source  those, and the code's complete source with the program
#   refuse  that the program itself be under its terms (copyleft, no
#           commercial use, no changes): not MIT, so no package is made
# DEP-5's Perl is "GPL-1+ or Artistic", of which the program takes the
# Artistic licence.
my $licences = <<'END';
public-domain   LicenseRef-public-domain  none   -
Apache-1.0      Apache-1.0                text   -
Apache-1.1      Apache-1.1                text   -
Apache-2.0      Apache-2.0                notice Apache-2.0
Artistic        Artistic-1.0-Perl         text   Artistic
Artistic-1.0    Artistic-1.0              text   -
Artistic-2.0    Artistic-2.0              text   -
BSD-2-clause    BSD-2-Clause              text   -
BSD-3-clause    BSD-3-Clause              text   -
BSD-4-clause    BSD-4-Clause              text   -
ISC             ISC                       text   -
CC-BY-1.0       CC-BY-1.0                 text   -
CC-BY-2.0       CC-BY-2.0                 text   -
CC-BY-2.5       CC-BY-2.5                 text   -
CC-BY-3.0       CC-BY-3.0                 text   -
CC-BY-4.0       CC-BY-4.0                 text   -
CC-BY-SA-1.0    CC-BY-SA-1.0              refuse -
CC-BY-SA-2.0    CC-BY-SA-2.0              refuse -
CC-BY-SA-2.5    CC-BY-SA-2.5              refuse -
CC-BY-SA-3.0    CC-BY-SA-3.0              refuse -
CC-BY-SA-4.0    CC-BY-SA-4.0              refuse -
CC-BY-ND-1.0    CC-BY-ND-1.0              refuse -
CC-BY-ND-2.0    CC-BY-ND-2.0              refuse -
CC-BY-ND-2.5    CC-BY-ND-2.5              refuse -
CC-BY-ND-3.0    CC-BY-ND-3.0              refuse -
CC-BY-NC-1.0    CC-BY-NC-1.0              refuse -
CC-BY-NC-2.0    CC-BY-NC-2.0              refuse -
CC-BY-NC-2.5    CC-BY-NC-2.5              refuse -
CC-BY-NC-3.0    CC-BY-NC-3.0              refuse -
CC-BY-NC-SA-1.0 CC-BY-NC-SA-1.0           refuse -
CC-BY-NC-SA-2.0 CC-BY-NC-SA-2.0           refuse -
CC-BY-NC-SA-2.5 CC-BY-NC-SA-2.5           refuse -
CC-BY-NC-SA-3.0 CC-BY-NC-SA-3.0           refuse -
CC-BY-NC-ND-1.0 CC-BY-NC-ND-1.0           refuse -
CC-BY-NC-ND-2.0 CC-BY-NC-ND-2.0           refuse -
CC-BY-NC-ND-2.5 CC-BY-NC-ND-2.5           refuse -
CC-BY-NC-ND-3.0 CC-BY-NC-ND-3.0           refuse -
CC0-1.0         CC0-1.0                   none   CC0-1.0
CDDL-1.0        CDDL-1.0                  source -
CPL-1.0         CPL-1.0                   source -
EFL-1.0         EFL-1.0                   text   -
EFL-2.0         EFL-2.0                   text   -
Expat           MIT                       text   -
GPL             GPL-1.0-or-later          refuse GPL
GPL-1           GPL-1.0-only              refuse GPL-1
GPL-1+          GPL-1.0-or-later          refuse GPL-1
GPL-2           GPL-2.0-only              refuse GPL-2
GPL-2+          GPL-2.0-or-later          refuse GPL-2
GPL-3           GPL-3.0-only              refuse GPL-3
GPL-3+          GPL-3.0-or-later          refuse GPL-3
AGPL-3          AGPL-3.0-only             refuse -
AGPL-3+         AGPL-3.0-or-later         refuse -
LGPL            LGPL-2.0-or-later         source LGPL
LGPL-2          LGPL-2.0-only             source LGPL-2
LGPL-2+         LGPL-2.0-or-later         source LGPL-2
LGPL-2.1        LGPL-2.1-only             source LGPL-2.1
LGPL-2.1+       LGPL-2.1-or-later         source LGPL-2.1
LGPL-3          LGPL-3.0-only             source LGPL-3
LGPL-3+         LGPL-3.0-or-later         source LGPL-3
GFDL-1.1        GFDL-1.1-only             source -
GFDL-1.1+       GFDL-1.1-or-later         source -
GFDL-1.2        GFDL-1.2-only             source GFDL-1.2
GFDL-1.2+       GFDL-1.2-or-later         source GFDL-1.2
GFDL-1.3        GFDL-1.3-only             source GFDL-1.3
GFDL-1.3+       GFDL-1.3-or-later         source GFDL-1.3
GFDL-NIV-1.1    GFDL-1.1-no-invariants-only source -
GFDL-NIV-1.2    GFDL-1.2-no-invariants-only source GFDL-1.2
GFDL-NIV-1.3    GFDL-1.3-no-invariants-only source GFDL-1.3
LPPL-1.0        LPPL-1.0                  text   -
LPPL-1.1        LPPL-1.1                  text   -
LPPL-1.2        LPPL-1.2                  text   -
LPPL-1.3c       LPPL-1.3c                 text   -
MPL-1.1         MPL-1.1                   source MPL-1.1
MPL-2.0         MPL-2.0                   source MPL-2.0
Perl            Artistic-1.0-Perl         text   Artistic
Python-2.0      Python-2.0                text   -
QPL-1.0         QPL-1.0                   refuse -
W3C             W3C                       text   -
Zlib            Zlib                      none   -
Zope-1.0        LicenseRef-Zope-1.0       text   -
Zope-1.1        ZPL-1.1                   text   -
Zope-2.0        ZPL-2.0                   text   -
Zope-2.1        ZPL-2.1                   text   -
ZPL-2.1         ZPL-2.1                   text   -
MIT             MIT                       text   -
END
# DEP-5's "LICENCE with KEYWORD exception": the KEYWORD, the SPDX name of
# the exception, and what the licence asks with it ("-": what it asks
# without). The GCC-2.0 one is the permission that glibc and libgcc give
# with the LGPL as well as with the GPL: to link the file into any program
# and distribute that without any restriction coming from the file.
my $exceptions = <<'END';
GCC-2.0    GCC-exception-2.0         none
GCC-3.1    GCC-exception-3.1         none
Classpath  Classpath-exception-2.0   source
Bison      Bison-exception-2.2       none
LLVM       LLVM-exception            none
Font       Font-exception-2.0        -
END

# A licence's name as the table is searched for it: a version N.0 is the
# same as N (GPL-2.0+ is GPL-2+, Apache-2 Apache-2.0).
sub key { return lc($_[0]) =~ s/\.0(\+?)\z/$1/r }
my (%licence, %exception);
for (split /\n/, $licences) {
    my ($name, @row) = split;
    $licence{key($name)} //= \@row;
}
for (split /\n/, $exceptions) {
    my ($keyword, @row) = split;
    $exception{lc $keyword} = \@row;
}
# What a licence asks, as a number, least first.
my %rank = (none => 0, text => 1, notice => 2, source => 3, refuse => 4);

# prose_licence(SOURCE, PART, FILE): the licence, as a DEP-5 name, of PART
# (a file, or ARCHIVE(MEMBER)) that a program links from the source
# package SOURCE, whose copyright file is prose, and whose debugging
# information names the source FILE (or nothing); and "named" where the
# licence of its source is known here, or "assumed" where it is taken to
# be the package's main licence. Nothing for another source package.
# Debian's own static libraries carry no debugging information, so their
# parts are known by their file names.
sub prose_licence {
    my ($source, $part, $file) = @_;
    if ($source eq 'glibc') {
        # sysdeps/*/crti.S and crtn.S give the link exception; Scrt1.o's
        # csu/init.c does not.
        return ('LGPL-2.1+ with GCC-2.0 exception', 'named')
            if $file =~ m{/crt[in]\.S\z} || $file eq '' && $part =~ /^crt[in]\.o\z/;
        return ('LGPL-2.1+', 'named') if $file ne '' || $part =~ /crt1\.o\z/;
        # "Most of the GNU C library is under" the LGPL, the copyright file
        # says, and some of it under BSD, ISC and other terms, which a
        # member's name does not tell.
        return ('LGPL-2.1+', 'assumed');
    }
    return unless $source =~ /^gcc-(?:[0-9]|mingw-w64\z)/;
    my $member = $part =~ s/^[^(]*\(//r;
    # libgcc/soft-fp, glibc's software floating point, is under the LGPL
    # with the link exception.
    return ('LGPL-2.1+ with GCC-2.0 exception', 'named')
        if $file =~ m{/soft-fp/} || $file eq '' && $member =~ /^(?:
            (?:add|sub|mul|div)[sdtx]f3 | neg[sdtx]f2 | (?:eq|ne|ge|gt|le|lt|unord)[sdt]f2
            | fix(?:uns)?[sdt]f[sdt]i | float(?:un)?[sdt]i[sdt]f
            | extend[sdhx]f[sdtx]f2 | trunc[sdtx]f[sdhx]f2 )\.o/x;
    # "libgcc (libgcc/, gcc/libgcc2.[ch], gcc/unwind*, ... gcc/crtstuff.c
    # ...)" and libstdc++: the GPL with the GCC Runtime Library Exception.
    return ('GPL-3+ with GCC-3.1 exception', 'named');
}

# simple_licence(NAME): [SPDX, ASKS, COMMON-LICENCE] for one DEP-5
# licence, perhaps "with KEYWORD exception", or nothing when the tables do
# not know it.
sub simple_licence {
    my ($name, $keyword) = $_[0] =~ /^(.+) with (.+) exception\z/ ? ($1, $2) : ($_[0]);
    my ($spdx, $asks, $common) = @{$licence{key($name)} or return};
    if (defined $keyword) {
        my ($exception, $exception_asks) = @{$exception{lc $keyword} or return};
        $spdx .= " WITH $exception";
        $asks = $exception_asks unless $exception_asks eq '-';
    }
    return [$spdx, $asks, $common];
}

# resolve(LICENCE): the DEP-5 licence LICENCE, perhaps "A and B" or "A or
# B", in SPDX terms: its expression, the most that it asks (of an "or",
# the alternative that asks least, which the notice then follows), and the
# simple licences whose texts the notice carries. Nothing when the tables
# do not know it.
sub resolve {
    my ($value) = @_;
    my $separator = $value =~ / or / ? ' or ' : ' and ';
    # None is not known, and commas, and "and" beside "or", group licences
    # in ways not read here.
    return if $value eq '' || $value =~ /,/ || $separator eq ' or ' && $value =~ / and /;
    my (@spdx, $asks, @names);
    for my $name (split /\Q$separator\E/, $value, -1) {
        my ($spdx, $name_asks) = @{simple_licence($name) or return};
        push @spdx, $spdx;
        if ($separator eq ' and ') {
            $asks = $name_asks if !defined $asks || $rank{$name_asks} > $rank{$asks};
            push @names, $name;
        } elsif (!defined $asks || $rank{$name_asks} < $rank{$asks}) {
            ($asks, @names) = ($name_asks, $name);
        }
    }
    my $expression = @spdx == 1 ? $spdx[0] : join uc $separator, map { / / ? "($_)" : $_ } @spdx;
    return ($expression, $asks, @names);
}

# fold(WIDTH, TEXT): TEXT's lines as fold -s breaks them, at the last
# space that leaves a line no longer than WIDTH, without trailing spaces.
sub fold {
    my ($width, $text) = @_;
    my @lines;
    while (length $text > $width) {
        my $end = rindex(substr($text, 0, $width), ' ') + 1 || $width;
        push @lines, substr($text, 0, $end, '');
    }
    return map { s/ +\z//r } @lines, $text;
}

# slurp(FILE): its bytes, uncompressed where its name says it is
# compressed (a NOTICE.gz).
sub slurp {
    my $fh = Dpkg::Compression::FileHandle->new(filename => $_[0]);
    local $/;
    my $bytes = <$fh> // '';
    close $fh or die "notice.pl: cannot read $_[0]\n";
    return $bytes;
}

sub write_file {
    my ($file, $bytes) = @_;
    open my $fh, '>', $file or die "notice.pl: cannot write $file: $!\n";
    print {$fh} $bytes;
    close $fh or die "notice.pl: cannot write $file: $!\n";
}

# real(PATH): the real path of a file, which must exist.
sub real {
    my $path = realpath($_[0]);
    defined $path && -e $path or die "notice.pl: $_[0]: no such file\n";
    return $path;
}

# exit_status(STATUS): a child's status from $?, as the shell gives it.
sub exit_status { return $_[0] & 127 ? 128 + ($_[0] & 127) : $_[0] >> 8 }

# first_three(LINE...): the first three lines, each followed by a space, as
# a message quotes a tool's errors.
sub first_three { return join '', map { "$_ " } grep { defined } @_[0 .. 2] }

my @outputs;
my $pid = $$;
sub fail {
    print STDERR "notice.pl: $_[0]\n";
    write_file('notice.problem', "$_[0]\n");
    exit 1;
}
# On a failure, no output is left that a package could take, and
# notice.problem says why; a plain build goes on. (Not in a child that
# Dpkg::IPC forked and that could not start its tool.)
END {
    if ($? && @outputs && $$ == $pid) {
        -s 'notice.problem'
            or write_file('notice.problem', "notice.pl failed (exit status $?): its messages are above\n");
        unlink @outputs, glob 'licence-*.txt';
        if ($mode eq 'optional') {
            my $why = slurp('notice.problem') =~ s/\n+\z//r;
            print STDERR "notice.pl: warning: no package can be made of this build: $why\n";
            $? = 0;
        }
    }
}

chdir $build or die "notice.pl: cannot enter $build: $!\n";
@outputs = ('linked-packages.tsv', $notice_name, $copyright_template ne '' ? 'debian/copyright' : ());
unlink 'notice.problem', @outputs, glob 'licence-*.txt';
my $work = tempdir(CLEANUP => 1);
$mode eq 'required' || $mode eq 'optional' or fail "MODE is required or optional, not $mode";
-f $map or fail "no link map $map in $build";

# The map's inputs: "LOAD FILE" for each file the linker read, and, under
# "Archive member included ...", "ARCHIVE(MEMBER)" at the start of a line
# for each member it took. Relative paths are the link's, from BUILD-DIR.
# [FILE, MEMBER] each, MEMBER empty for a file.
my (@inputs, @libraries, $members);
open my $map_fh, '<', $map or die "notice.pl: cannot read $map: $!\n";
while (<$map_fh>) {
    chomp;
    if (/^Archive member included/) {
        $members = 1;
        next;
    }
    $members = 0 if /^(?:As-needed library|Discarded input|Allocating common|Memory Configuration|Linker script)/;
    push @inputs, [$1, $2] if $members && /^[^ \t]/ && (split /[ \t]+/)[0] =~ /^(.*)\(([^()]*)\)\z/;
    push @inputs, [$1, ''] if /^LOAD (.*\.(?:o|obj))\z/;
    push @libraries, $1 if /^LOAD (.*\.so(?:\.[0-9]*)*)\z/;
}
close $map_fh;
@inputs or fail "$map lists no input";

# owners(PATH...): each PATH's owners, as a list by PATH: from
# cmake/debian-owners.sh, which asks dpkg under every name that a merged
# /usr gives a file, all in one question.
sub owners {
    spawn(exec => ['bash', dirname($0) . '/debian-owners.sh', @_], to_string => \my $found,
        error_to_file => "$work/errors", nocheck => 1);
    exit_status($?) == 0 or fail slurp("$work/errors") =~ s/\n+\z//r;
    my %owners;
    push @{$owners{$1}}, $2 while ($found // '') =~ /^([^\t]*)\t(.*)$/mg;
    return %owners;
}

# query(FORMAT, PACKAGE...): what dpkg-query -W shows of the packages.
sub query {
    my $format = shift;
    spawn(exec => ['dpkg-query', '-W', "-f=$format", @_], to_string => \my $shown, wait_child => 1);
    return $shown // '';
}

# The source packages of the shared libraries that the program loads (a
# path that several packages own is no one's).
my %dynamic;
my @library_paths = uniq sort map { real($_) } @libraries;
if (@library_paths) {
    my %library_owners = owners(@library_paths);
    my @packages = uniq sort map { @$_ } values %library_owners;
    $dynamic{$_} = 1 for @packages ? split /\n/, query('${source:Package}\n', @packages) : ();
}

# Each input's one owner.
my $build_real = real('.');
my @real_inputs = grep { index($_->[0], "$build_real/") != 0 } map { [real($_->[0]), $_->[1]] } @inputs;
my @paths = uniq sort map { $_->[0] } @real_inputs;
@paths or fail "$map lists no input from outside the build";
my %owners_of = owners(@paths);
# [FILE, MEMBER] each, by owner, in the map's order.
my %owned;
for (@real_inputs) {
    my ($real, $member) = @$_;
    my $owners = $owners_of{$real} // [];
    @$owners == 1 or fail "$real, which the program links, belongs to no Debian package (or to several): its licence cannot be known";
    my $owner = $owners->[0];
    push @{$owned{$owner}}, [$real, $member];
}

my (@linked, @groups, %asked, %text, %copyright, %licence_text, $number);
for my $owner (sort keys %owned) {
    my $package = $owner =~ s/:.*//r;
    my ($version, $architecture, $source, $source_version) =
        split /\t/, query('${Version}\t${Architecture}\t${source:Package}\t${source:Version}', $owner), -1;
    ($version // '') ne '' && ($source_version // '') ne '' or fail "dpkg-query gives no version of $owner";
    my $copyright = "/usr/share/doc/$package/copyright";
    my $dep5 = -f $copyright && slurp($copyright) =~ m{\AFormat:[^\n]*/copyright-format/1\.0};

    # A DEP-5 copyright file's Files stanzas, in the file's order: each
    # one's patterns, licence and copyright lines; and each licence's text,
    # by its name in lower case. A field given twice in a paragraph (as
    # elfutils' Comment is) takes its last value.
    my (@stanzas, %texts);
    if ($dep5) {
        open my $fh, '<', $copyright or die "notice.pl: cannot read $copyright: $!\n";
        while ((my $paragraph = Dpkg::Control::HashCore->new(allow_duplicate => 1))->parse($fh, $copyright)) {
            my ($licence, @text) = split /\n/, $paragraph->{License} // '', -1;
            # The first paragraph that gives a licence a text gives it.
            $texts{lc $licence} //= join '', map { "$_\n" } @text if @text;
            next unless $paragraph->{Files};
            my @patterns = split ' ', $paragraph->{Files};
            # DEP-5's * matches any characters, / too, and ? any one.
            my $regex = join '|', map { quotemeta($_) =~ s/\\\*/.*/gr =~ s/\\\?/./gr } @patterns;
            push @stanzas, {
                patterns => \@patterns,
                regex => qr/^(?:$regex)\z/s,
                everything => scalar(grep { $_ eq '*' } @patterns),
                licence => $licence // '',
                copyright => join('', map { "Copyright $_\n" } grep { $_ ne '' } map { s/^\s+//r }
                    split /\n/, $paragraph->{Copyright} // ''),
            };
        }
        close $fh;
    }

    # Each part: its name as the notice gives it (FILE, or ARCHIVE(MEMBER)
    # by their file names), the file and archive member it is, and the
    # object that objdump reads. Each archive's members are unpacked once,
    # and objdump asked once for all.
    my @parts;
    for my $file (uniq sort map { $_->[0] } @{$owned{$owner}}) {
        my $folder = "$work/members-" . ++$number;
        make_path($folder);
        my @rows = grep { $_->[0] eq $file } @{$owned{$owner}};
        spawn(exec => ['ar', 'x', $file], chdir => $folder, wait_child => 1) if grep { $_->[1] ne '' } @rows;
        for (@rows) {
            my ($file, $member) = @$_;
            my $name = $file =~ s{.*/}{}r . ($member ne '' ? "($member)" : '');
            push @parts, {name => $name, file => $file, member => $member,
                object => $member ne '' ? "$folder/$member" : $file};
        }
    }
    spawn(exec => [$objdump, '--dwarf=info', map { $_->{object} } @parts], to_string => \my $dwarf,
        error_to_file => "$work/errors", nocheck => 1);
    $? == 0 or fail "$objdump --dwarf=info failed (exit status ${\exit_status($?)}) on what the program links from $owner: "
        . first_three(split /\n/, slurp("$work/errors"));
    # Every object is named in objdump's output, with or without a source
    # file, the first that its debugging information names.
    my (%read, %source_file, $object);
    for (split /\n/, $dwarf // '') {
        if (/^(.*?):[ \t]+file format /) {
            $read{$object = $1} = 1;
        } elsif (/DW_AT_name/ && defined $object) {
            $source_file{$object} //= s/.*: //r =~ s{^\./}{}r;
        }
    }
    for (@parts) {
        $read{$_->{object}}
            or fail "$objdump --dwarf=info did not read every part the program links from $owner: objdump says nothing of $_->{object}";
        $_->{source} = $source_file{$_->{object}} // '';
    }

    # Each part's licence, and the stanzas whose copyright lines go with
    # it.
    if ($dep5) {
        # musl's libc.a has no debugging information, but each member is
        # named after its source file: NAME.lo is built from
        # src/AREA/NAME.c, or from src/AREA/ARCH/NAME.s (or .S, .c) for the
        # archive's architecture ARCH (/usr/lib/ARCH-linux-musl), which
        # takes the place of the first. The member stands for each such
        # path, with AREA each folder of src/ that the copyright file
        # names, or one it does not ("_").
        my @areas = uniq '_', map {
            my @folders = split m{/}, $_, -1;
            @folders > 2 && $folders[0] eq 'src' && $folders[1] !~ /[*?]/ ? $folders[1] : ();
        } map { @{$_->{patterns}} } @stanzas;
        for my $part (@parts) {
            my @paths = split ' ', $part->{source};
            if ($source eq 'musl' && !@paths && $part->{member} =~ /^(.*)\.lo\z/) {
                my $name = $1;
                my $arch = $part->{file} =~ s{-linux-musl/[^/]*\z}{}r =~ s{.*/}{}r;
                @paths = map {
                    my $area = $_;
                    ("src/$area/$name.c", map { "src/$area/$arch/$name$_" } qw(.s .S .c));
                } @areas;
            }
            # The last stanza with a pattern that matches the source file
            # gives the licence ("named"), or the Files: * one where the
            # part names none, as an import library's stubs do
            # ("assumed"); every stanza that matches it with that licence
            # gives copyright lines. Where a part may be built from one of
            # several paths, each counts.
            my @matched = grep {
                my $stanza = $stanzas[$_];
                $stanza->{everything} || grep { $_ =~ $stanza->{regex} } @paths
            } 0 .. $#stanzas;
            @matched or fail "no stanza of ${owner}'s copyright file covers $part->{name}";
            $part->{licence} = $stanzas[$matched[-1]]{licence};
            $part->{stanzas} = [grep { $stanzas[$_]{licence} eq $part->{licence} } @matched];
            $part->{how} = @paths ? 'named' : 'assumed';
        }
    } else {
        for (@parts) {
            @$_{qw(licence how)} = prose_licence($source, $_->{name}, $_->{source})
                or fail "$owner (source $source) is linked in, and its copyright file is not machine-readable: add its licence to prose_licence in cmake/notice.pl";
            $_->{stanzas} = [];
        }
    }

    my @expressions;
    for my $licence (uniq sort map { $_->{licence} } @parts) {
        my ($spdx, $asks, @names) = resolve($licence)
            or fail "${owner}'s copyright file gives linked code the licence \"$licence\", which is not known here: add it to the table licences (or exceptions) in cmake/notice.pl";
        my @under = grep { $_->{licence} eq $licence } @parts;
        my $names = join ' ', sort map { $_->{name} } @under;
        $asks ne 'refuse'
            or fail "${owner}'s code in the program ($names) is under $spdx, which would put the program under that licence's terms rather than its own MIT licence: no package is made with it";
        $asks ne 'source' || $dynamic{$source}
            or fail "the program contains code of $owner under $spdx, which asks that its source go with it, and the release carries none: link a C library that asks no such thing (the static presets link musl)";
        push @expressions, $spdx;
        push @groups, [$package, $spdx, scalar(@under), scalar(grep { $_->{how} eq 'assumed' } @under), $names];
        # The copyright lines of the stanzas that cover the parts, and the
        # text, of each licence that asks for them.
        my @covering = sort { $a <=> $b } uniq map { @{$_->{stanzas}} } @under;
        for my $name (@names) {
            my ($name_spdx, $name_asks, $common) = @{simple_licence($name)};
            my $key = "$package-" . lc $name;
            my $text = $dep5 ? $texts{lc $name} : undef;
            $licence_text{$name_spdx} = $text if $name_spdx =~ /^LicenseRef-/ && $text;
            next if $name_asks eq 'none';
            $text{$key} = $text || ($common ne '-' ? slurp("/usr/share/common-licenses/$common")
                : fail "${owner}'s copyright file gives the licence $name no text, and the table licences in cmake/notice.pl names none in /usr/share/common-licenses");
            my %seen;
            $copyright{$key} .= join '', grep { !$seen{$_}++ } map { split /^/, $stanzas[$_]{copyright} } @covering;
            $asked{"$name_spdx\t$name_asks\t$owner\t$key"} = 1;
        }
    }
    # SPDX's AND of them, each compound one in brackets.
    @expressions = uniq sort @expressions;
    my $joined = @expressions == 1 ? $expressions[0] : join ' AND ', map { / / ? "($_)" : $_ } @expressions;
    push @linked, join("\t", $package, $architecture, $version, $source, $source_version, $joined,
        scalar(@parts), join ' ', sort map { $_->{name} } @parts) . "\n";
}
@linked = sort @linked;

# The notice.
my $notice = <<"END";
What the program contains
=========================

The program is the distinct-digits authors' own code, under the MIT
licence ($license_name), linked with code from these Debian packages. The
linker's map of its build lists every part below, and nothing else
went in.
END
for (@linked) {
    my ($package, $architecture, $version, $source, $source_version, $expression, $count) = split /\t/;
    $notice .= "\n$package ($architecture) $version, from Debian's source package $source $source_version\n"
        . "  Licence: $expression\n  Parts ($count):\n";
    for (grep { $_->[0] eq $package } @groups) {
        my (undef, $spdx, $size, $assumed, $group) = @$_;
        $notice .= "  - $size under $spdx:\n" . join '', map { "      $_\n" } fold(72, $group);
        next unless $assumed;
        $notice .= join '', map { "    $_\n" } fold(70, "$assumed of them are taken to be under it: their debugging "
            . "information names no source file, and this is the licence the copyright file gives the "
            . "package's files at large.");
    }
}
for (sort keys %asked) {
    my ($expression, $asks, $owner, $key) = split /\t/;
    $notice .= "\n\nThe licence $expression, as ${owner}'s code carries it\n" . '-' x 72 . "\n\n";
    $notice .= "$copyright{$key}\n" if $copyright{$key} ne '';
    $notice .= $text{$key};
    next unless $asks eq 'notice';
    for my $file (grep { -f } glob '/usr/share/doc/' . ($owner =~ s/:.*//r) . '/NOTICE*') {
        $notice .= "\nIts NOTICE file, $file:\n\n" . slurp($file);
    }
}

# The .deb's copyright file: the same list as its header's Comment.
if ($copyright_template ne '') {
    my $comment = "Comment: The program in /usr/bin is linked with code from these Debian\n"
        . " packages, as the link's map of its build shows:\n";
    for (@linked) {
        my ($package, $architecture, $version, $source, $source_version, $expression, $count) = split /\t/;
        $comment .= " .\n $package ($architecture) $version, of the source package $source $source_version:\n"
            . " $count parts, under $expression.\n";
    }
    $comment .= " The GNU Lesser General Public License 2.1 is in\n /usr/share/common-licenses/LGPL-2.1.\n"
        if grep { /LGPL-2\.1/ } @linked;
    make_path('debian');
    my @lines = map { s/\n\z//r } split /^/, slurp($copyright_template);
    write_file('debian/copyright', join '', map { $_ eq '@linked_components@' ? $comment : "$_\n" } @lines);
}
# CR LF: a carriage return before each line feed, and after an unended
# last line.
$notice =~ s/(?=\n)|(?<=[^\n])\z/\r/g if $line_end eq 'crlf';
write_file($notice_name, $notice);
write_file("licence-$_.txt", $licence_text{$_}) for sort keys %licence_text;
write_file('linked-packages.tsv', join '', @linked);
