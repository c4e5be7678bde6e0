#!/usr/bin/perl
# What the program contains besides its own code, found from the linker's
# map of its build, never from a list kept by hand. Run by a package build
# after the link:
#
#     perl cmake/notice.pl MAP BUILD-DIR NOTICE-NAME LICENSE-NAME LINE-END [COPYRIGHT-IN]
#
# Every file that the map's LOAD lines name from outside BUILD-DIR, but
# shared objects (run-time dependencies, not contents), must belong to one
# Debian package, built from a source package that @sources below names.
# Anything else stops the build: "notice.pl: REASON" and exit status 1,
# with none of the outputs left. It writes, in BUILD-DIR:
#   NOTICE-NAME          the notice beside the licence LICENSE-NAME, with
#                        LF or CR LF line ends (LINE-END: lf or crlf)
#   linked-packages.tsv  a line a package: PACKAGE, ARCHITECTURE, VERSION,
#                        SOURCE, SOURCE-VERSION, SPDX expression, parted by tabs
#   licence-LicenseRef-*.txt  each such licence's text, for the bill of materials
#   debian/copyright     with COPYRIGHT-IN (a DEP-5 file): that file, with
#                        the same list as its header's Comment
use strict;
use warnings;
# Every tool it runs answers in C: the map's LOAD lines are the linker's
# one untranslated record of its inputs, and packagers may work in French.
BEGIN { $ENV{LC_ALL} = 'C' }
use Cwd qw(realpath);
use File::Basename qw(basename dirname);
use File::Spec;
use File::Temp;
use List::Util qw(uniq);
use Text::Wrap qw(wrap);
use Dpkg::Control::HashCore;
use Dpkg::IPC;

# The source packages whose code the program may contain. For each, the
# stanzas of its package's DEP-5 copyright file that the notice carries (a
# test of a stanza's Files patterns), or why it carries none, and the
# licence then.
my @sources = (
    {source => qr/^musl$/, stanzas => sub { 1 }},
    # The run-time's sources, which libmingwex.a, libmsvcrt.a and crt2.o
    # are built from, and what the package says of all its files.
    {source => qr/^mingw-w64$/, stanzas => sub { grep { $_ eq '*' || m{^mingw-w64-crt/} } @_ }},
    {source => qr/^gcc-(?:\d+(?:-cross)?|mingw-w64)$/, spdx => 'GPL-3.0-or-later WITH GCC-exception-3.1',
        reason => "GCC's run-time libraries (libgcc, and libstdc++ for C++) and its start files (crtbegin, crtend) are under GCC's "
            . 'Runtime Library Exception, which asks nothing of a program that links them.'},
    {source => qr/^glibc$/, spdx => 'LGPL-2.1-or-later',
        reason => 'the program links the shared C library dynamically; what it links statically (its '
            . 'start files Scrt1.o, crti.o, crtn.o and libc_nonshared.a) goes with every program that '
            . 'uses the shared library, as in every Debian package.'},
);
# DEP-5 licence names (in any case) as SPDX gives them; any other is a
# LicenseRef-, whose text the bill of materials carries.
my %spdx = ('expat' => 'MIT', 'mit' => 'MIT', 'zpl-2.1' => 'ZPL-2.1', 'bsd-2-clause' => 'BSD-2-Clause',
    'bsd-3-clause' => 'BSD-3-Clause', 'isc' => 'ISC', 'public-domain' => 'LicenseRef-public-domain');
sub spdx { return $spdx{lc $_[0]} // 'LicenseRef-' . $_[0] =~ s/[^A-Za-z0-9.-]/-/gr }
# A DEP-5 licence name's SPDX terms: "A and B" gives two, "A or B" one.
sub terms {
    my ($name) = @_;
    $name !~ /,/ && !($name =~ / and /i && $name =~ / or /i) or fail("a licence name not read here: $name");
    my @terms = map { spdx($_) } split / (?:and|or) /i, $name;
    return $name =~ / or /i ? '(' . join(' OR ', @terms) . ')' : @terms;
}

my $pid = $$;
my @outputs;
sub fail { die "notice.pl: $_[0]\n" }
# A failure leaves no output that a package could take, once BUILD-DIR is
# entered (and a child that Dpkg::IPC forked, and that could not start its
# tool, leaves them be).
END {
    if ($? && $$ == $pid) {
        unlink @outputs, @outputs ? glob 'licence-LicenseRef-*.txt' : ();
        $? = 1;
    }
}
# run(COMMAND...): what it writes. dpkg-query exits 1 for a path that no
# package has, which is an answer; any other failure stops.
sub run {
    my $errors = File::Temp->new;
    spawn(exec => [@_], to_string => \my $output, error_to_file => $errors->filename, wait_child => 1, nocheck => 1);
    my $status = $?;
    my $messages = join '', grep { !/^dpkg-query: no path found matching pattern / } <$errors>;
    $status == 0 || $status == 256 && $messages eq '' or fail("@_[0, 1] failed (status $status): $messages");
    return $output // '';
}
sub slurp {
    open my $fh, '<', $_[0] or fail("cannot read $_[0]: $!");
    local $/;
    return <$fh>;
}
sub write_file {
    my ($file, $text) = @_;
    open my $fh, '>', $file or fail("cannot write $file: $!");
    print {$fh} $text;
    close $fh or fail("cannot write $file: $!");
}
# Plain text, wrapped at 72 columns; a long word (a path) stays whole.
$Text::Wrap::columns = 73;
$Text::Wrap::huge = 'overflow';
$Text::Wrap::unexpand = 0;
sub lines { return split /\n/, wrap($_[0], $_[1], $_[2]) }

@ARGV == 5 || @ARGV == 6 and $ARGV[4] =~ /^(?:lf|crlf)\z/
    or fail('usage: perl cmake/notice.pl MAP BUILD-DIR NOTICE-NAME LICENSE-NAME lf|crlf [COPYRIGHT-IN]');
my ($map, $build, $notice_name, $licence_name, $line_end, $copyright_in) = @ARGV;

# MAP and COPYRIGHT-IN may be named from where it was run.
($map, $copyright_in) = map { defined ? File::Spec->rel2abs($_) : undef } $map, $copyright_in;
chdir $build or fail("cannot enter $build: $!");
@outputs = ($notice_name, 'linked-packages.tsv', defined $copyright_in ? 'debian/copyright' : ());
unlink @outputs, glob 'licence-LicenseRef-*.txt';
open my $map_fh, '<', $map or fail("a map that cannot be read: $map: $!");
my @loaded = map { /^LOAD (.+)$/ ? $1 : () } <$map_fh>;
close $map_fh;
my ($header, $paragraphs);
if (defined $copyright_in) {
    open my $fh, '<', $copyright_in or fail("cannot read $copyright_in: $!");
    ($header = Dpkg::Control::HashCore->new)->parse($fh, $copyright_in) or fail("$copyright_in is empty");
    $paragraphs = do { local $/; <$fh> };
}

# The files that went in, by their real paths, each with the names that
# the map gives it (its folder's real path). Relative names are
# BUILD-DIR's, and the linker's own inputs ("linker stubs", "dll stuff")
# have no / at all.
my $here = realpath('.');
my %names;
for (grep { m{/} } @loaded) {
    -e or fail("a map that cannot be read: $map names $_, which is not there");
    my $file = realpath($_);
    push @{$names{$file}}, realpath(dirname($_)) . '/' . basename($_)
        unless index($file, "$here/") == 0 || $file =~ /\.so(?:\.\d+)*\z/;
}
my @files = sort keys %names;
@files or fail("a map that cannot be read: $map has no LOAD line from outside $build");

# Each file's one owner. dpkg knows a file by the name its package gave
# it, which a merged /usr may have changed (Debian 12's /lib is /usr/lib):
# it is asked each name, with /usr and without, all at once, as it reads
# its whole database for each question.
my %file_of;
for my $file (@files) {
    $file_of{$_} = $file_of{m{^/usr(/.*)} ? $1 : "/usr$_"} = $file for uniq $file, @{$names{$file}};
}
my (%owners, %files_of, %package);
for (split /\n/, run('dpkg-query', '-S', '--', sort keys %file_of)) {
    next if /^diversion by /;
    my ($packages, $name) = /^(.+?): (.+)$/ or fail("dpkg-query -S said: $_");
    $owners{$file_of{$name}}{$_} = 1 for split /, /, $packages;
}
for my $file (@files) {
    my @owners = sort keys %{$owners{$file} // {}};
    @owners or fail("a file that no package owns: $file");
    @owners == 1 or fail("a file that no package owns alone: $file (@owners)");
    push @{$files_of{$owners[0]}}, $file;
}
my $format = '${binary:Package}\t${Package}\t${Architecture}\t${Version}\t${source:Package}\t${source:Version}\n';
for (split /\n/, run('dpkg-query', '-W', "-f=$format", sort keys %files_of)) {
    my ($key, @fields) = split /\t/;
    $package{$key} = \@fields;
}

# Each package: its row, and what the notice says of it, as lines.
my (@rows, @blocks, %reference);
for my $key (sort { $package{$a}[0] cmp $package{$b}[0] || $a cmp $b } keys %package) {
    my ($name, $architecture, $version, $source, $source_version) = @{$package{$key}};
    my ($entry) = grep { $source =~ $_->{source} } @sources;
    $entry or fail("a part from any other package: $files_of{$key}[0], of $key (source package $source)");
    my @lines = ("$name ($architecture) $version", "From Debian's source package $source $source_version");
    my $spdx = $entry->{spdx};
    if (!$entry->{stanzas}) {
        push @lines, "Licence: $spdx", lines('', '', "It needs no notice: $entry->{reason}");
    } else {
        # The stanzas it carries, and each licence's text: the stand-alone
        # paragraph's, else the first stanza's that gives one.
        my $copyright = "/usr/share/doc/$name/copyright";
        open my $fh, '<', $copyright or fail("cannot read $copyright: $!");
        my $first = Dpkg::Control::HashCore->new;
        $first->parse($fh, $copyright) && ($first->{Format} // '') =~ m{/copyright-format/1\.0/?$}
            or fail("a copyright file that is not DEP-5: $copyright");
        my (@stanzas, %text);
        while ((my $paragraph = Dpkg::Control::HashCore->new(allow_duplicate => 1))->parse($fh, $copyright)) {
            my ($licence, $body) = split /\n/, $paragraph->{License} // next, 2;
            my $files = $paragraph->{Files};
            $text{lc $licence} = $body if defined $body && !($files && exists $text{lc $licence});
            push @stanzas, [$files, $paragraph->{Copyright} // '', $licence, $body]
                if $files && $entry->{stanzas}->(split ' ', $files);
        }
        close $fh;
        # A stanza's text is its own, else each of its licences', else
        # Debian's copy; the notice gives each text once, after every stanza
        # that has it, each of which names its licence, as in the file.
        my (@texts, %stanzas_of, @terms);
        for (@stanzas) {
            my ($files, $holders, $licence, $body) = @$_;
            my $text = join '', map {
                my $common = '/usr/share/common-licenses/' . s/\+$//r;
                my $words = $body // $text{lc $_} // (-f $common ? slurp($common)
                    : fail("a licence with no text: $_, in $copyright"));
                $reference{$_}{$words =~ s/\n*\z/\n/r} = 1 for map { /(LicenseRef-[A-Za-z0-9.-]+)/g } terms($_);
                "License: $_\n" . join '', map { /\S/ ? "  $_\n" : "\n" } split /\n/, $words;
            } defined $body ? $licence : split / (?:and|or) /i, $licence;
            push @texts, $text unless $stanzas_of{$text};
            push @{$stanzas_of{$text}}, ['', lines('Files: ', '       ', join ' ', split ' ', $files),
                'Copyright: ' . join("\n           ", map { s/^\s+//r } split /\n/, $holders), "License: $licence"];
            push @terms, terms($licence);
        }
        $spdx = join ' AND ', uniq sort @terms;
        push @lines, lines('Licence: ', '  ', $spdx), "Its notices, from $copyright:",
            map {
                my @group = @{$stanzas_of{$_}};
                @group == 1 ? (@{$group[0]}[0 .. $#{$group[0]} - 1], split /\n/, $_)
                    : ((map { @$_ } @group), '', 'The text of that licence, for the ' . @group . ' stanzas above:', split /\n/, $_);
            } @texts;
    }
    push @rows, join("\t", $name, $architecture, $version, $source, $source_version, $spdx) . "\n";
    push @blocks, ['', @lines];
}

my $notice = join '', map { "$_\n" } lines('', '', "The program is the distinct-digits authors' own code, "
    . "under the MIT licence ($licence_name), linked with code from these Debian packages, as the linker's "
    . 'map of its build shows:'), map { @$_ } @blocks;
$notice =~ s/\n/\r\n/g if $line_end eq 'crlf';
write_file($notice_name, $notice);
write_file('linked-packages.tsv', join '', sort @rows);
for (sort keys %reference) {
    push @outputs, "licence-$_.txt";
    write_file("licence-$_.txt", join "\n", sort keys %{$reference{$_}});
}
if (defined $copyright_in) {
    # The same in the header's Comment, which Dpkg writes as DEP-5 wants
    # it: a blank line as " .".
    $header->{Comment} = join "\n", (defined $header->{Comment} ? ($header->{Comment}, '') : ()),
        lines('', '', "The program is linked with code from these Debian packages, as the linker's map "
            . 'of its build shows:'), map { @$_ } @blocks;
    -d 'debian' or mkdir 'debian' or fail("cannot make $build/debian: $!");
    write_file('debian/copyright', $header->output . "\n" . $paragraphs);
}
