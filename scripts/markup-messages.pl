#!/usr/bin/perl
# The messages of the page's markup (web/shell.html) as a gettext template on standard output,
# as the page reads them (web/language.js): each element marked data-tr is one message, its
# text with blanks joined and each element in it as {1}, {2}... (data-tr="x": in context x);
# each aria-label is one too; a comment <!-- TRANSLATORS: ... --> just before the element is its
# note for the translator. xgettext reads no HTML, so this is its part for the markup.
use strict;
use warnings;

my %entity = (amp => '&', lt => '<', gt => '>', quot => '"', hellip => "\x{2026}",
              shy => "\x{ad}", larr => "\x{2190}", rarr => "\x{2192}", mdash => "\x{2014}");
my %void = map { $_ => 1 } qw(input br img);

sub text_of {
  my ($html) = @_;
  $html =~ s/&(\w+);/exists $entity{$1} ? $entity{$1} : die "unknown entity &$1;\n"/ge;
  $html =~ s/\s+/ /g;
  $html =~ s/^ | $//g;
  return $html;
}

sub quoted {
  my ($text) = @_;
  $text =~ s/(["\\])/\\$1/g;
  return "\"$text\"";
}

sub entry {
  my ($line, $context, $message, $note) = @_;
  print "#. $note\n" if defined $note;
  print "#: web/shell.html:$line\n";
  print 'msgctxt ', quoted($context), "\n" if defined $context;
  print 'msgid ', quoted($message), "\nmsgstr \"\"\n\n";
}

binmode STDOUT, ':encoding(UTF-8)';
my $file = shift or die "usage: markup-messages.pl web/shell.html\n";
open my $in, '<:encoding(UTF-8)', $file or die "$file: $!\n";
my $html = do { local $/; <$in> };
print "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
while ($html =~ /<(\w+)\b([^>]*)>/g) {
  my ($name, $attributes, $end) = ($1, $2, pos $html);
  my $line = 1 + (substr($html, 0, $end) =~ tr/\n//);
  my $note = substr($html, 0, $-[0]) =~ /<!--\s*(TRANSLATORS:(?:(?!-->).)*?)\s*-->\s*\z/s ? text_of($1) : undef;
  entry($line, undef, text_of($1)) if $attributes =~ /\baria-label="([^"]*)"/;
  next unless $attributes =~ /\bdata-tr(?:="([^"]*)")?/;
  my $context = $1;
  substr($html, $end) =~ /^(.*?)<\/$name>/s or die "$file:$line: <$name> is not closed\n";
  my $content = $1;
  my $k = 0;
  $content =~ s/<(\w+)\b[^>]*>(??{ $void{$1} ? '' : qr{.*?<\/$1>}s })/'{' . ++$k . '}'/ge;
  entry($line, $context, text_of($content), $note);
}
