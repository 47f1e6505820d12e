# The Debian mirrors this machine's apt already uses, for the scripts that need packages from
# elsewhere than the machine's own apt (source packages, a new root): the repository names no host.
# Sourcing it defines the functions and runs nothing.

# Prints "URI SUITE COMPONENTS" for every Debian entry of the machine's sources: deb822 stanzas
# (Types/URIs/Suites/Components) and one-line "deb" entries alike.
debian_mirror_lines() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$f" in
      *.sources)
        awk '/^URIs:/{u=$2} /^Suites:/{s=""; for(i=2;i<=NF;i++) s=s" "$i} /^Components:/{c=""; for(i=2;i<=NF;i++) c=c" "$i}
             /^$/{if(u!=""&&s!=""){n=split(s,a," "); for(i=1;i<=n;i++) print u, a[i], c}; u=""; s=""}
             END{if(u!=""&&s!=""){n=split(s,a," "); for(i=1;i<=n;i++) print u, a[i], c}}' "$f" ;;
      *) awk '$1=="deb" && $2 !~ /^\[/ {print $2, $3, $4}' "$f" ;;
    esac
  done | grep -i 'debian' | sort -u
}
