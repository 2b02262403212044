# zsh -f zsh_complete.zsh FOLDER LINE: types LINE and a Tab into an interactive
# zsh (on a pseudo-terminal) whose completion system finds its functions in
# FOLDER, and prints the command line the Tab leaves.
zmodload zsh/zpty
zpty z zsh -f -i
# Ctrl+X prints the line between < and >.
zpty -w z "fpath=($1 \$fpath); autoload -U compinit; compinit -u -D; PROMPT=
show() { print -r -- \"<\$BUFFER>\" }; zle -N show; bindkey '^X' show"
zpty -w -n z "$2"$'\t\x18'
out=
while zpty -r -t z line || sleep 0.1; do
  out+=$line
  [[ $out == *"<$2"*">"* ]] && break
done
zpty -d z
out=${out##*<}
print -r -- "${out%%>*}"
